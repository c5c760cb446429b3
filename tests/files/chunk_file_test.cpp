/*
 * Tests the reading and writing of chunk files, in which a 4-byte tag and a 4-byte size stand
 * before each payload. The reading tests assemble bytes by hand, open them as a memory file and
 * alternate NextChunk with ReadData, which has to consume or skip a payload before the next header
 * can be found. A size of 0 is the one stop signal, used at the end of the file, for an empty
 * chunk and for a size larger than what is left. The last test writes a file to disk and walks it
 * again.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/files/chunk_file.h"
#include "app/files/file.h"
#include "files/test_util.h"

using namespace files_test;

namespace {

// The size is given apart from the payload so that a test can write a false one. Nothing is
// padded: the next chunk starts right after the payload.
std::string Chunk(const char* tag, const std::string& payload, uint32_t size) {
  std::string out(tag, 4);
  out.append(reinterpret_cast<const char*>(&size), 4);
  return out + payload;
}
std::string Chunk(const char* tag, const std::string& payload) {
  return Chunk(tag, payload, static_cast<uint32_t>(payload.size()));
}

constexpr uint32_t kHead = MakeChunkTag('H', 'E', 'A', 'D');
constexpr uint32_t kInfo = MakeChunkTag('I', 'N', 'F', 'O');
constexpr uint32_t kBase = MakeChunkTag('B', 'A', 'S', 'E');

// The first letter lands in the lowest byte, so H (48) ends the hexadecimal number and D (44)
// starts it. Tags can then be compared as whole words read from the file.
TEST(ChunkFileTest, TagsAreLittleEndianWordsOfTheFileBytes) {
  EXPECT_EQ(kHead, 0x44414548u);  // bytes 48 45 41 44
}

// Reads one payload, skips one and reads another. The third can only come out right if the skip
// moved by exactly the 4 bytes of the second.
TEST(ChunkFileTest, WalksReadsAndSkipsPayloads) {
  const std::string bytes = Chunk("HEAD", "0123456789abcdefghijklmn") + Chunk("INFO", "skip") + Chunk("BASE", "base");
  cMemoryFile file(bytes.data(), static_cast<uint32_t>(bytes.size()));
  cChunkFile chunks;
  ASSERT_TRUE(chunks.Open(&file));

  ChunkHeader h = chunks.NextChunk();
  EXPECT_EQ(h.mTag, kHead);
  ASSERT_EQ(h.mSize, 24u);
  char head[24];
  // The header's tag and size are handed back with a target buffer; a null buffer, as used below,
  // means moving past the payload without copying.
  EXPECT_TRUE(chunks.ReadData({h.mTag, h.mSize, head}));
  EXPECT_EQ(std::string(head, 24), "0123456789abcdefghijklmn");

  h = chunks.NextChunk();
  EXPECT_EQ(h.mTag, kInfo);
  EXPECT_TRUE(chunks.ReadData({h.mTag, h.mSize, nullptr}));  // skipped

  h = chunks.NextChunk();
  EXPECT_EQ(h.mTag, kBase);
  char base[4];
  EXPECT_TRUE(chunks.ReadData({h.mTag, h.mSize, base}));
  EXPECT_EQ(std::string(base, 4), "base");

  h = chunks.NextChunk();  // end of file
  EXPECT_EQ(h.mTag, 0u);
  EXPECT_EQ(h.mSize, 0u);
}

// A header alone is 8 bytes, so a file with no payload byte at all is refused. The same cChunkFile
// can be opened again after a refusal.
TEST(ChunkFileTest, OpenNeedsMoreThanEightBytes) {
  const std::string eight = Chunk("HEAD", "", 1);
  const std::string nine = eight + "x";
  cMemoryFile f8(eight.data(), 8), f9(nine.data(), 9);
  cChunkFile chunks;
  EXPECT_FALSE(chunks.Open(nullptr));
  EXPECT_FALSE(chunks.Open(&f8));
  ASSERT_TRUE(chunks.Open(&f9));
  const ChunkHeader h = chunks.NextChunk();
  EXPECT_EQ(h.mSize, 1u);
  char c = 0;
  EXPECT_TRUE(chunks.ReadData({h.mTag, 1, &c}));
  EXPECT_EQ(c, 'x');
}

// Each case claims more payload than the file has, such as 4 bytes where 3 follow. NextChunk must
// report this as size 0, so that a caller never sizes a buffer or a read by the false number.
TEST(ChunkFileTest, PayloadLargerThanTheRestIsRefused) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  for (const Case& c : {Case{"OneTooMany", Chunk("HEAD", "abc", 4)},
                        Case{"Huge", Chunk("TILE", "abcdef", 0xFFFFFFF0u)},
                        Case{"SecondChunk", Chunk("HEAD", "ab") + Chunk("BASE", "cd", 100)}}) {
    SCOPED_TRACE(c.name);
    cMemoryFile file(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    cChunkFile chunks;
    ASSERT_TRUE(chunks.Open(&file));
    ChunkHeader h = chunks.NextChunk();
    // Entered by the SecondChunk case alone: its first chunk truly has 2 bytes, and the header
    // claiming 100 comes after them.
    if (h.mSize != 0) {  // the first chunk was sound
      EXPECT_TRUE(chunks.ReadData({h.mTag, h.mSize, nullptr}));
      h = chunks.NextChunk();
    }
    EXPECT_EQ(h.mSize, 0u);
    // A caller that asks anyway is refused and nothing moves.
    const uint32_t before = file.Tell();
    char buf[8];
    // Skipping needs the same check as reading, though it writes to no memory. With a buffer, the
    // refusal must come before any copying, as buf has just 8 bytes.
    EXPECT_FALSE(chunks.ReadData({kHead, 0xFFFFFFF0u, nullptr}));
    EXPECT_FALSE(chunks.ReadData({kHead, 0xFFFFFFF0u, buf}));
    EXPECT_EQ(file.Tell(), before);
  }
}

// An empty chunk still gives its tag, but a loop that stops on size 0 never reaches the BASE chunk
// behind it. Reading 0 bytes counts as a failure, not as an empty success.
TEST(ChunkFileTest, SizeZeroEndsTheWalkAndReadsNothing) {
  const std::string bytes = Chunk("HEAD", "ab") + Chunk("TILE", "") + Chunk("BASE", "cd");
  cMemoryFile file(bytes.data(), static_cast<uint32_t>(bytes.size()));
  cChunkFile chunks;
  ASSERT_TRUE(chunks.Open(&file));
  ChunkHeader h = chunks.NextChunk();
  ASSERT_TRUE(chunks.ReadData({h.mTag, h.mSize, nullptr}));
  h = chunks.NextChunk();
  EXPECT_EQ(h.mTag, MakeChunkTag('T', 'I', 'L', 'E'));
  EXPECT_EQ(h.mSize, 0u);
  const uint32_t before = file.Tell();
  char c;
  EXPECT_FALSE(chunks.ReadData({h.mTag, 0, &c}));
  EXPECT_EQ(file.Tell(), before);
}

TEST(ChunkFileTest, WritesChunksThatReadBack) {
  TempDir dir;
  const std::u16string path = dir.U16() + u"/level.db";
  {
    // The inner block ends the writer's life before the file is opened for reading below.
    cChunkFile out;
    ASSERT_TRUE(out.Create(path));
    char head[24] = "header payload";
    uint32_t cells[3] = {1, 2, 3};
    // Writes the whole array of 24 bytes, including the zeros after the text.
    EXPECT_TRUE(out.WriteChunk({kHead, sizeof head, head}));
    EXPECT_TRUE(out.WriteChunk({kBase, sizeof cells, cells}));
    // Refused writes must leave nothing behind, not even a header; the file size checked below, 8
    // + 24 + 8 + 12 = 52, would show it.
    EXPECT_FALSE(out.WriteChunk({kInfo, 0, head}));
    EXPECT_FALSE(out.WriteChunk({kInfo, 4, nullptr}));
    EXPECT_FALSE(out.ReadData({kInfo, 4, head}));  // write mode reads nothing
    EXPECT_EQ(out.NextChunk().mSize, 0u);
  }
  std::unique_ptr<iFile> file(OpenDiskFileInMemory(path));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetSize(), 8u + 24u + 8u + 12u);
  cChunkFile in;
  // The unique_ptr keeps the file; the reader just uses it, so the file must outlive the reader.
  ASSERT_TRUE(in.Open(file.get()));
  EXPECT_EQ(in.NextChunk().mTag, kHead);
  EXPECT_TRUE(in.ReadData({kHead, 24, nullptr}));
  const ChunkHeader h = in.NextChunk();
  EXPECT_EQ(h.mTag, kBase);
  uint32_t cells[3] = {};
  ASSERT_TRUE(in.ReadData({h.mTag, h.mSize, cells}));
  EXPECT_EQ(cells[2], 3u);
  EXPECT_FALSE(in.WriteChunk({kBase, 12, cells}));  // read mode writes nothing
}

}  // namespace
