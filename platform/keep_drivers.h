#pragma once
// In a build with the address sanitizer, KeepDriversLoaded marks every shared
// library loaded so far (the GL driver among them) to stay mapped until the
// process ends, so that the leak report at exit can name the library behind
// each allocation and the driver's own leftovers can be told from ours.
// Elsewhere it does nothing. Header only: the engine library and the program
// both call it.

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace plat {

inline void KeepDriversLoaded() {
#if defined(__SANITIZE_ADDRESS__)
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        if (info->dlpi_name && info->dlpi_name[0])
          static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        return 0;
      },
      &names);
  // RTLD_NOLOAD only raises the flags of a library already loaded; the
  // reference taken is kept on purpose.
  for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace plat
