// The user folder: the per-language folder of the user's files (config.cfg,
// log.xml, saved games, screenshots). The file layer owns the string so that
// its streams need nothing above it; the configuration sets it at start, and
// the game data names the same string (cGameData::mUserFolder).
#pragma once

#include <string>

// The one user-folder string; empty until the configuration has set it.
std::u16string& UserFolder();
