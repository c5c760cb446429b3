// The library headers the game's code includes, compiled alone with the
// game's definitions: the build must print no notes or warnings from them.
#include <boost/bind.hpp>
#include <boost/function.hpp>
#include <luabind/luabind.hpp>
#include <tinyxml.h>
