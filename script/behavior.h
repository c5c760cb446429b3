// The script class "Behavior": scripts can name it, it offers nothing to call.
#pragma once

namespace Conditions {

class Behavior {};

}  // namespace Conditions
