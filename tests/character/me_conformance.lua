-- Calls every method name of the class "Me" once on the person this script
-- belongs to, with arguments of the registered types, and checks the type of
-- each result. Run as a person's script: the test raises "run_conformance".
--
-- A name that is not registered is a failure.

local N, B, S, NIL = "number", "boolean", "string", "nil"
local INT = "int"  -- a number without a fraction

-- name, result, arguments
local calls = {
  -- int -> none
  {"SetMoney", NIL, 50}, {"Wait", NIL, 1}, {"PutInSlot", NIL, 2}, {"QuickInSlot", NIL, 2},
  {"UseThisItem", NIL, 2}, {"DeleteItem", NIL, 3}, {"GiveItem", NIL, 3}, {"SetDirection", NIL, 4},
  {"LockInterface", NIL, 0}, {"SetActivePerson", NIL, 1}, {"QuickStateType", NIL, 0},
  {"QuickDirection", NIL, 6}, {"SetStateType", NIL, 0}, {"SetScene", NIL, 101}, {"SetNextScene", NIL, 102},
  {"SetLastScene", NIL, 103}, {"SetTerrain", NIL, 1}, {"DeleteTerrain", NIL, 2}, {"ClearTimer", NIL, 3},
  {"SendNews", NIL, 4}, {"SetTransitScene", NIL, 102}, {"AddCertificat", NIL, 3}, {"DeleteMail", NIL, 9},
  {"SetCurrentExamen", NIL, 1}, {"RotateToPerson", NIL, 130}, {"SetCurPlanPriority", NIL, 2},
  {"AddSMS", NIL, 4}, {"AddTicket", NIL, 2}, {"ChangeKnowledge", NIL, 1}, {"AddToPostPocket", NIL, 2},
  {"AddKnowledgeFromBook", NIL, 0}, {"QuickActivePerson", NIL, 1}, {"WriteToLog", NIL, 5},
  {"DeleteItemByHero", NIL, 7}, {"SpeedTime", NIL, 0},
  -- none -> none
  {"ClearPlan", NIL}, {"ClearSlot", NIL}, {"SaveStartTime", NIL}, {"SaveStartTimeInAnotherLocation", NIL},
  {"SetIdleProcess", NIL}, {"SetNextDirection", NIL}, {"Stop", NIL}, {"SetAllTerrain", NIL},
  {"ClearAllTerrain", NIL}, {"SaveStartTimeStudy", NIL}, {"AddDiplom", NIL}, {"AddDoctorwork", NIL},
  {"SetLastSpeechWork", NIL}, {"ExamenNoSuccess", NIL}, {"CashIn", NIL}, {"ExtraPlaces", NIL},
  {"BreakPlan", NIL}, {"QuickClearSlot", NIL}, {"ClearLastFlag", NIL}, {"InitPlace", NIL},
  {"QuickStopPlan", NIL}, {"RotateToLector", NIL}, {"StopPlan", NIL}, {"DonePlan", NIL},
  {"SetAsPartner", NIL}, {"SetDirectionInSnake", NIL}, {"DoSaveSMS", NIL}, {"ClearFlagsInPlan", NIL},
  {"SetPlanAsComplete", NIL}, {"SetNormalCloth", NIL}, {"FactStartPlan", NIL}, {"DoWeight", NIL},
  {"DoHulaHoop", NIL},
  -- none -> int
  {"GetAction", INT}, {"ItemAnimation", INT}, {"TakeItem", INT}, {"UseItem", INT}, {"GetDirection", INT},
  {"MouseXI", INT}, {"MouseYI", INT}, {"MouseZ", INT}, {"HeroX", INT}, {"HeroY", INT},
  {"GetStateType", INT}, {"LastScene", INT}, {"Scene", INT}, {"GetDirectionForPlace", INT},
  {"GetLocationFromPlan", INT}, {"GetAscType", INT}, {"GetCountDown", INT}, {"GetCash", INT},
  {"CurrentExamen", INT}, {"CurPlanPriority", INT}, {"StudyScene", INT}, {"GetAnimation", INT},
  {"GiveObjectNpc", INT},
  -- none -> bool
  {"Active", B}, {"NoItems", B}, {"Hard", B}, {"InterfaceCharacter", B}, {"TimeFromLocation", B},
  {"ActivePerson", B}, {"SetNextTask", B}, {"DialogPerson", B}, {"TaskEnded", B}, {"CanSMS", B},
  {"UnderMouse", B}, {"EndStationXY", B}, {"GotoEndStationXY", B}, {"GotoXY", B}, {"Examenator", B},
  {"ContinuePlan", B}, {"PlanInThisLocation", B}, {"HasMobilNumber", B}, {"InternRoom", B},
  -- none -> string
  {"GetPlaceFlag", S}, {"GetCostum", S}, {"Action", S}, {"TargetPlace", S}, {"GetActionFromPlan", S},
  {"GetPlaceFromPlan", S}, {"GetName", S}, {"ModelName", S}, {"Sex", S}, {"LastFlag", S},
  {"GetTypePlace", S}, {"Profession", S},
  -- string -> none
  {"SetPlaceByName", NIL, "101_bench"}, {"SetStoryFlag", NIL, "conformance"},
  {"RemoveStoryFlag", NIL, "conformance"}, {"Speak", NIL, "anna/hello"}, {"QuickSpeech", NIL, "anna/hello"},
  {"StartMusic", NIL, "start"}, {"SetCostum", NIL, "bikini"}, {"AddCostum", NIL, "bikini"},
  {"SetPlaceInPlan", NIL, "101_bench"}, {"ActivatePlanForFlag", NIL, "anna_talk"},
  {"ActivatePlan", NIL, "idle"},
  -- int -> bool
  {"HasItem", B, 2}, {"ProtagonHasItem", B, 2}, {"InActSlot", B, 2}, {"IsPlace", B, 1},
  {"HasCertificat", B, 3}, {"HasMail", B, 1}, {"Terrain", B, 0}, {"HasSMS", B, 4}, {"FirstSpeech", B, 130},
  -- string -> bool
  {"Alias", B, "anna"}, {"IsActionPlace", B, "101_bench"}, {"EndStation", B, "101_bench"},
  {"GotoEndStation", B, "101_bench"}, {"ReloadPlan", B, "conformance"}, {"FindPlanForFlag", B, "anna_talk"},
  {"TestRechnungFromPerson", B, "anna"}, {"HasCostum", B, "bikini"}, {"CurrentPlace", B, "101_bench"},
  -- int, int -> none
  {"SendSMS", NIL, 11, 130}, {"SetSpeedParameter", NIL, 2, 7}, {"WriteCheckJob", NIL, 12, 40},
  {"ItemFixedInInventory", NIL, 2, 0}, {"ItemInternetShop", NIL, 2, 0},
  -- int -> int
  {"CountItem", INT, 2}, {"ItemPresent", INT, 2}, {"GetTransitScene", INT, 102},
  {"GetSpeedParameter", INT, 2},
  -- string -> int
  {"SceneForPlace", INT, "101_bench"}, {"GetDirectionVipPlace", INT, "101_bench"},
  {"DirectionForPlace", INT, "101_bench"}, {"SearchLocationForAction", INT, "study"},
  -- string, string -> none
  {"MoveToPlace", NIL, "walk", "101_bench"}, {"MoveToFreePlace", NIL, "walk", "101_bench"},
  -- none -> float; string -> float
  {"MouseX", N}, {"MouseY", N}, {"XForPlace", N, "101_bench"}, {"YForPlace", N, "101_bench"},
  -- int, float -> none
  {"SetProperty", NIL, 2, 42.5}, {"SetTimerSpeed", NIL, 1, 1.5},
  -- none -> double
  {"GetTime", N}, {"GetLastSpeechWork", N},
  -- int, string -> int
  {"IntervalLastSpeech", INT, 130, "xx"}, {"CounterLastSpeech", INT, 130, "xx"},
  -- bool -> none
  {"SetTrace", NIL, false}, {"SetAutoMode", NIL, true},
  -- int, string, string -> none
  {"WriteCheck", NIL, 25, "cheque_book_bonus", "doc"}, {"TakeCredit", NIL, 100, "credit", "doc"},
  -- the rest
  {"MoveTo", NIL, "walk", 2, 2}, {"MoveToRandom", NIL, "walk", 1}, {"SetAction", NIL, 0, 1},
  {"Place", B, 2.5, 2.5}, {"SetPlace", NIL, 2.5, 2.5}, {"UID", INT}, {"SetstartPlace", NIL, 1, 1, 4, 4},
  {"GetProperty", N, 2}, {"GetTimer", N, 3}, {"SendMail", NIL, 0, 1, 0},
  {"SetLastSpeechTime", NIL, 130, "xx"}, {"SetAbilities", NIL, 3, true},
  {"WriteRechnung", NIL, 30, "bill", "doc", 1}, {"DeleteFromPlan", NIL, {action = "x", place = "y", scene = 1}},
}

me_checked, me_names = 0, 0
me_failures = ""

local seen = {}

local function fail(text)
  me_failures = me_failures .. text .. "\n"
end

local function check(entry)
  local name, expected = entry[1], entry[2]
  me_names = me_names + 1
  if seen[name] then fail("listed twice: " .. name) end
  seen[name] = true
  local fn = Me[name]
  if fn == nil then
    fail("missing: " .. name)
    return
  end
  local ok, result = pcall(fn, Me, table.unpack(entry, 3))
  if not ok then
    fail(name .. ": " .. tostring(result))
    return
  end
  local got = type(result)
  if expected == INT then
    if got ~= N or math.floor(result) ~= result then
      fail(name .. " returned " .. tostring(result) .. " (" .. got .. "), expected an int")
      return
    end
  elseif got ~= expected then
    fail(name .. " returned " .. got .. ", expected " .. expected)
    return
  end
  me_checked = me_checked + 1
end

function run_conformance()
  for _, entry in ipairs(calls) do check(entry) end
end

function DoIdle() end
function DoPlan() end
function on_idle() end
function on_take() end
function on_end_path() end
