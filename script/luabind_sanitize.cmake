# velmora_luabind_sources(<target> <sources...>): the sources instantiate
# luabind templates; under the sanitizers they are built without UBSan's
# alignment check (see script/CMakeLists.txt for why).
function(velmora_luabind_sources target)
  if(VELMORA_SANITIZE)
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target}
      PROPERTIES COMPILE_OPTIONS -fno-sanitize=alignment)
  endif()
endfunction()
