-- Calls every function of "Map", "Story", "MapScroller" and "Timer" once with
-- arguments of the registered types and checks the type of each result.
-- The host runs it with the level object, the view and the story exposed.

local checked = 0
-- The names called, per object.
local called = {}

local function call(object, name, expected, ...)
  local fn = object[name]
  assert(fn ~= nil, "missing function " .. name)
  local result = fn(object, ...)
  local got = type(result)
  assert(got == expected, name .. " returned " .. got .. ", expected " .. expected)
  checked = checked + 1
  called[object] = called[object] or {}
  called[object][name] = true
  return result
end

local N, B, S, NIL = "number", "boolean", "string", "nil"

-- Map: accessors
call(Map, "LevelNumber", N)
call(Map, "FlagName", S)
call(Map, "Language", S)
assert(call(Map, "Distance", N, 0, 0, 3, 4) == 5)
call(Map, "SetNextUID", NIL, 7)
-- Map: sound and music
call(Map, "PlaySoundXY", NIL, 1, 1, 1, 0)
call(Map, "PlaySound", NIL, 1, 2, 3)
call(Map, "PlaySoundPlace", NIL, "place", 1)
call(Map, "SetLoop", NIL, 1, 2, true)
call(Map, "StopSound", NIL, 1, 2)
assert(call(Map, "IsSoundPlay", B, 1, 2) == false)
call(Map, "SoundMute", B)
call(Map, "PlayMusic", NIL, "start")
call(Map, "PlayScriptMusic", NIL, "start")
call(Map, "IsMusicPlaying", B)
call(Map, "IsScriptMusicPlaying", B)
call(Map, "StopMusic", NIL)
call(Map, "StopScriptMusic", NIL)
call(Map, "SetMusicVolume", NIL, -50)
call(Map, "CurrentMusic", S)
-- Map: animated objects and colours
call(Map, "IsStopAnimation", B, 1, 1, 0)
call(Map, "IsClosed", B, 1, 1)
call(Map, "Animate", NIL, 1, 1, -1, 1)
call(Map, "SetMinFrame", NIL, 1, 1, 0)
call(Map, "SetMaxFrame", NIL, 1, 1, 4)
call(Map, "StartLoopAnimation", NIL)
call(Map, "StopLoopAnimation", NIL)
call(Map, "SetAmbientDay", NIL, 255, 255, 255, 255)
call(Map, "SetAmbientNight", NIL, 255, 40, 40, 90)
call(Map, "SetDialogColor", NIL, 10, 20, 30)
-- Map: exits, level flags, tiles, scenes
call(Map, "SetExit", NIL, 101)
call(Map, "OpenExit", NIL, 102)
call(Map, "CloseExit", NIL, 102)
call(Map, "DeleteExitArea", NIL, 3)
call(Map, "SetOnEnterFlag", NIL, "enter", 1, 1)
call(Map, "SetOnStayFlag", NIL, "stay", 1, 1)
call(Map, "SetOnOutFlag", NIL, "out", 2, 1)
call(Map, "SetOnGetFlag", NIL, "get", 2, 1)
call(Map, "SetOnPutFlag", NIL, "put", 1, 2)
call(Map, "SetOnUseFlag", NIL, "use", 1, 2)
call(Map, "RemoveFlags", NIL, 2, 1, 0)
call(Map, "SetFlagItem", NIL, 1, 1, 12)
call(Map, "SetThru", NIL, 1, 1, 1, 1)
call(Map, "Terrain", B, 1, 1, 0)
assert(call(Map, "PlaceFree", B, 0, 0, 2, 2) == true)
call(Map, "SetNextScene", NIL, 102)
assert(call(Map, "NextScene", N) == 102)
call(Map, "LastScene", N)
call(Map, "SetDelayForBlackout", NIL, 3)
-- Map: vip places
call(Map, "WcPlace", B, 1, 1)
call(Map, "WaterPlace", B, 1, 1)
call(Map, "EatPlace", B, 1, 1)
call(Map, "IsBench", B, 1, 1)
call(Map, "IsBed", B, 1, 1)
call(Map, "GetPlaceFlag", B, 1, 2, 3)
call(Map, "SetPlaceEnable", NIL, "101_bench")
call(Map, "SetPlaceDisable", NIL, "101_bench")
call(Map, "DirectionPlace", N, "101_bench")
call(Map, "GetDirectionForPlace", N, 1, 1)
-- Map: boxes, shop, menus, speech words, news, interface
call(Map, "ItemToBox", NIL, 1, 22)
call(Map, "DeleteItemInBox", NIL, 1, 22)
call(Map, "ItemToShop", NIL, 1, 20, 1)
assert(call(Map, "NotInShop", B, 1, 20) == false)
call(Map, "ClearShop", NIL, 0)
call(Map, "UseBox", NIL)
call(Map, "SetMenu", NIL, "campus", 1)
-- No menu set here: the mini-dialog is refused with one error line.
call(Map, "StartMonchDialog", NIL, 1, 0)
call(Map, "StartMenuShop", NIL, 1)
call(Map, "StartMenuBaggage", NIL)
call(Map, "StartMenuChange", NIL)
call(Map, "StartMenuAvi", NIL, "clip")
call(Map, "StopMenuAvi", NIL)
call(Map, "StartMenuPuzzle", NIL)
call(Map, "SetNumberPuzzle", NIL, 2)
call(Map, "SetPuzzleGrosse", NIL, 32)
call(Map, "StartMiniGame", NIL, "game", 1, 2)
call(Map, "StopMenuSpeech", NIL)
call(Map, "SetKey", NIL, "1234")
call(Map, "MenuOpened", B)
call(Map, "InventoryOpened", B)
call(Map, "LockInterface", NIL, 1)
assert(call(Map, "IsLockInterface", B) == true)
call(Map, "LockInterface", NIL, 0)
call(Map, "StartScroll", NIL)
call(Map, "StopScroll", NIL)
call(Map, "SpeechActive", NIL, "weather")
call(Map, "SetWordAsActual", NIL, "weather")
call(Map, "SpeechUnactive", NIL, "weather")
call(Map, "IsOneWordActual", B)
call(Map, "SetSpeechDirectory", NIL, "npc")
assert(call(Map, "GetSpeechDirectory", S) == "npc")
call(Map, "SetNews", NIL, "welcome")
call(Map, "GetNextNews", N)
call(Map, "Log", NIL, "conformance")
call(Map, "Console", NIL, "text")
call(Map, "AddToLog", NIL, {1, 2})
call(Map, "MakeNewInfo", NIL, 1)
call(Map, "AutoScroll", NIL, 1)
call(Map, "MouseX", N)
call(Map, "MouseY", N)
assert(call(Map, "MouseZ", N) == 0)
call(Map, "GetResolution", N)
-- Map: time and exams
call(Map, "GetMinute", N)
call(Map, "GetHour", N)
call(Map, "GetDay", N)
call(Map, "GetDayWeek", N)
call(Map, "SetTime", NIL, -1, -1, -1, -1, -1)
call(Map, "RememberDay", NIL)
call(Map, "GetRememberDay", N)
call(Map, "GetDaysInRememberMonth", N)
call(Map, "SetGlobalTimer", NIL, 3)
assert(call(Map, "DeltaGlobalTimer", N, 3) == 0)
call(Map, "SetDayInTiming", NIL, "lecture", 1, 1)
call(Map, "Night", B)
call(Map, "RestPrison", B)
call(Map, "SetExamenNumber", NIL, 2)
assert(call(Map, "GetCurrExamen", N) == 2)
assert(call(Map, "GetExamenNumber", N) == 2)
call(Map, "TestRun", NIL)
call(Map, "SceneForExamen", B, 1)
-- Science 1 has no examiner here: one error line, the partners stay.
call(Map, "SetPartnerForExamen", NIL, 1)

-- Story
call(Story, "SetFlag", NIL, "conformance")
call(Story, "SetFlagForMap", NIL, 101)
assert(call(Story, "FlagPresent", B, "conformance") == true)
call(Story, "RemoveFlag", NIL, "conformance")
assert(call(Story, "LastFlag", S) == "conformance")
call(Story, "StartUniqueQuest", NIL, "q1")
call(Story, "UpdateUniqueQuest", NIL, "q1", "q1_hall")
call(Story, "EndUniqueQuest", NIL, "q1")

-- Map: the hero's papers
call(Map, "ProtagonistHasCheck", B)
call(Map, "ProtagonistHasInvoice", B)
call(Map, "ProtagonistHasInvoiceFromPerson", B, "doc")
assert(call(Map, "ProtagonistHasDutyFromPerson", N, "doc") == 0)
call(Map, "ProtagonistHasTicket", B, 2)
assert(call(Map, "ProtagonistDeleteTicket", B, 2) == true)
call(Map, "ProtagonistCreditInvoiceDataDelayed", B)
call(Map, "ProtagonistCreditInvoiceResetDataDelayed", NIL)
call(Map, "ProtagonistHasMobilNumber", B, 3)
call(Map, "ProtagonistHasMail", B, 1)
call(Map, "SendMail", NIL, 1, 1, 0)
call(Map, "AddToPostPocket", NIL, 2)
call(Map, "TakeFromPostman", NIL)
call(Map, "ProtagonHasPocket", B)
call(Map, "GetCertificat", NIL)
call(Map, "AddCertificat", NIL, 1)
call(Map, "AddDiplom", NIL)
call(Map, "AddDoctorwork", NIL)
call(Map, "HasCertificat", B, 1)
call(Map, "ProtagonistHasCertificat", B, 1)
call(Map, "ProtagonistHasCertificats", B)

-- Map: hero and persons (no person is registered here: neutral answers)
call(Map, "FindStartPlace", NIL, 3, 101)
call(Map, "FromAnotherLocation", B, 3)
call(Map, "NPC_In_Scene", B, 3, 101)
call(Map, "Bench", B, 3)
call(Map, "Bett", B, 3)
call(Map, "Place", B, 3, 1, 1)
call(Map, "InRadius", B, 3, 1, 1, 2)
call(Map, "ThisPersonIsNear", B, 3, 1, 1)
call(Map, "PlaceNeedItem", N)
call(Map, "UidProtagonist", N)
call(Map, "ProtagonistSex", S)
call(Map, "ProtagonistX", N)
call(Map, "ProtagonistY", N)
call(Map, "ProtagonX", N)
call(Map, "ProtagonY", N)
call(Map, "ProtagonistGetMoney", N)
call(Map, "ProtagonistSetMoney", NIL, 5)
call(Map, "ProtagonistHasItem", B, 1)
call(Map, "ProtagonistCountItem", N, 1)
call(Map, "ProtagonistHasItemInSlot", B)
call(Map, "ItemInSlot", N)
call(Map, "ProtagonistHasInSlot", B, 1)
call(Map, "ItemIsFixed", B, 0)
call(Map, "ProtagonistGetProperty", N, 1)
call(Map, "ProtagonistProperty", N, 1)
call(Map, "ProtagonistBreakPlan", NIL)
call(Map, "ProtagonistActivatePlanForFlag", NIL, "no_plan_has_it")
call(Map, "ProtagonistHasLector", B, "physics")
call(Map, "LectionProcent", N, 1)
call(Map, "ProtagonistWait", B)
call(Map, "ProtagonistGetAnimation", N)
call(Map, "ProtagonGetCostum", S)
call(Map, "GetXPerson", N, 3)
call(Map, "GetYPerson", N, 3)
call(Map, "GetScenePerson", N, 3)
assert(call(Map, "PersonScene", N, -1) == 0)
assert(call(Map, "PersonInMoving", B, -1) == false)
call(Map, "PersonActive", B, 3)
call(Map, "QuickActivePerson", NIL, 3, 1)
call(Map, "ClearPlan", NIL, 3)
call(Map, "MoveTo", NIL, 3, "walk", 2.5, 2.5)
call(Map, "GiveItem", NIL, 3, 1)
call(Map, "PutInSlot", NIL, 3, 1)
call(Map, "CharacterName", NIL, 3, 1)
call(Map, "NamePartner", S)
call(Map, "SetAsPartner", NIL, 3)
call(Map, "ClearPartner", NIL)
call(Map, "SetDialogPerson", NIL, 3)
assert(call(Map, "GetDialogPerson", N) == 3)
call(Map, "ItemByDialog", N)
call(Map, "TakedItem", N)
call(Map, "UsedItem", N)
call(Map, "MixedItem", N)
assert(call(Map, "GetItemPrice", N, 0) == 0)
assert(call(Map, "GetItemPrice", N, 300) == 0)
call(Map, "JumpToScene", NIL, 101)
call(Map, "JumpToNobelScene", NIL, 101)

-- MapScroller
call(MapScroller, "JumpTo", NIL, 10, 10)
call(MapScroller, "SetLeftTop", NIL, 2, 3)
call(MapScroller, "JumpToTeam", NIL)
call(MapScroller, "JumpToCorner", NIL, 10, 10)
MapScroller.mLocked = true
assert(MapScroller.mLocked == true)
MapScroller.mLocked = false

-- Timer
local timer = Timer()
call(timer, "Start", NIL)
call(timer, "Stop", NIL)
assert(call(timer, "Elapsed", N) >= 0)

conformance_checked = checked

-- Every function the classes register was called above (class_info is the
-- binding library's own list of a class's methods; the host offers it here).
local registered = 0
for label, object in pairs({Map = Map, Story = Story, MapScroller = MapScroller, Timer = timer}) do
  for name in pairs(class_info(object).methods) do
    if string.sub(name, 1, 2) ~= "__" then
      assert(called[object] and called[object][name], label .. ":" .. name .. " is registered but never called")
      registered = registered + 1
    end
  end
end
conformance_registered = registered
local distinct = 0
for _, names in pairs(called) do
  for _ in pairs(names) do distinct = distinct + 1 end
end
conformance_distinct = distinct
