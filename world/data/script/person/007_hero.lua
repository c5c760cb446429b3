-- The hero: persons 129 and 130 share this script. The game calls its
-- functions by name in the hero's own context, where the hero is "Me".

function on_init()
  -- Each arrival is logged: a person enters the scene shown once.
  Map:Log(Me:ModelName() .. ": on_init in " .. Me:Scene())
  -- Not yet placed in the scene shown: onto the scene's start place; come
  -- from another scene: onto the place where that way arrives
  -- (find_place_after_jump.csv), facing into the scene.
  if Me:Scene() == Map:LevelNumber() then
    Me:InitPlace()
    Map:FromAnotherLocation(Me:UID())
  end
  -- The hero may walk on every kind of ground.
  Me:SetAllTerrain()
  -- The university office's welcome letter (mail 85) arrives as the game starts.
  if not Story:FlagPresent("welcome_mail") then
    Story:SetFlag("welcome_mail")
    Me:SendMail(1, 85, 0)
  end
  -- The exam of the first week, Friday at ten: its quest (q2, started by the
  -- flag) and its appointment on the clock's panel.
  if not Story:FlagPresent("exam_week") then
    Story:SetFlag("exam_week")
  end
  -- The hero brings a laptop (item 108, its icon in the bar) with its
  -- network card (item 111, needed to buy on the laptop).
  if not Story:FlagPresent("own_laptop") then
    Story:SetFlag("own_laptop")
    Me:GiveItem(108)
    Me:GiveItem(111)
  end
  -- The student phone book (item 223): using it gives the hero every
  -- person's phone number, the phone's contacts.
  if not Story:FlagPresent("own_phone_book") then
    Story:SetFlag("own_phone_book")
    Me:GiveItem(223)
  end
  -- Arrived in the scene shown: no further "on_init" until the next arrival.
  Me:SetLastScene(Me:Scene())
end

-- An item came into the suitcase from a shop or a box. The costume (item
-- 142) gives the hero a second costume to change into (the action menu's
-- costume change): the mantle for him, the bathing costume for her.
function on_take()
  local item = Map:TakedItem()
  Map:Log("hero took item " .. item)
  if item == 142 then
    Me:AddCostum("normal")
    if Me:Sex() == "f" then
      Me:AddCostum("bikini")
    else
      Me:AddCostum("mantia")
    end
  end
end

-- An item used in the suitcase: the timetable (item 12) turns the hero's auto
-- mode on (he follows his own plans: lectures and meals) or off again.
local auto_mode = false
function on_use()
  if Map:UsedItem() ~= 12 then return end
  auto_mode = not auto_mode
  Me:SetAutoMode(auto_mode)
  if auto_mode then
    Map:Log("hero follows his timetable")
  else
    Map:Log("hero leaves his timetable")
  end
end

-- The courtyard's treasure (klad.csv, cell 35, 34): the shovel digs where the
-- metal detector (item 215) beeps. The find pays 25 coins and is an old radio
-- beacon: the laptop's radar connects to it ("status_connected") and follows
-- its signal ("Q24"), which shows at three in the night.
local function dig_for_treasure()
  if Me:Scene() ~= 101 or Story:FlagPresent("klad_found") then return end
  if not Me:InActSlot(215) or Me:HeroX() ~= 35 or Me:HeroY() ~= 34 then return end
  Story:SetFlag("klad_found")
  Map:ProtagonistSetMoney(Map:ProtagonistGetMoney() + 25)
  Story:SetFlag("status_connected")
  Story:SetFlag("Q24")
  Map:SetNews("klad_found")
  Map:Log("the detector found the treasure")
end

-- The hero has arrived where the player clicked.
function on_end_path()
  Map:Log("hero arrived at " .. Me:GetPlaceFlag())
  dig_for_treasure()
end

-- Nothing planned: the hero waits for the player.
function DoIdle()
end

-- In auto mode the hero follows his own plan table; at its place he waits.
-- The plans the action menu starts (dance, read, ...) run where he stands:
-- the log names each once.
local logged_plan = nil

-- The activities show in their clips (animation states: 14 play, 22 dance,
-- 37 lifting the bar, 53 the exercise), played a few times over while the
-- plan lasts.
local activity_clips = { play = 14, dance = 22, weight = 37, weights = 37, hulahoop = 53 }

function DoPlan()
  local action = Me:Action()
  if action ~= logged_plan then
    logged_plan = action
    Map:Log("hero starts to " .. action)
  end
  local clip = activity_clips[action]
  if clip then
    Me:SetAction(clip, 3)
  else
    Me:Wait(2)
  end
end

-- A plan of the hero's table has ended. An hour of the cafe shift is paid
-- with Doc's cheque (cashed at his counter); one shift a day.
function on_end_plan()
  if Me:Action() == "work" then
    Me:WriteCheck(5, "cheque_cafe_shift", "doc")
    Story:SetFlag("cafe_worked_" .. Map:GetDay())
    Map:Log("the hero worked a shift")
    Map:SetNews("shift_paid")
  end
  logged_plan = nil
end

function OnSit()
end

-- The end of the second week: on Friday 10 September at eight in the evening
-- the university hands out its papers (the diploma to a hero with the first
-- exam's certificate, the doctoral work to one who followed the radar's
-- route to its end) and the campus goes dark: the "day_night" blackout,
-- whose end starts the closing dialog (777).
local function end_of_the_second_week()
  if Map:GetDay() < 10 or Map:GetHour() < 20 then return end
  if Story:FlagPresent("day_night") or Story:FlagPresent("final") then return end
  if Me:HasCertificat(1) then
    Me:AddDiplom()
    Map:Log("hero receives his diploma")
  end
  if Story:FlagPresent("Q24_4") then
    Me:AddDoctorwork()
    Map:Log("hero receives his doctoral work")
  end
  Map:SetNews("week_over")
  Map:Log("the second week ends")
  -- The video overlay lies over the dark campus until the closing dialog
  -- begins (it ends every mode); the campus stays dark for twelve seconds.
  Map:StartMenuAvi("week_over")
  Map:SetDelayForBlackout(12)
  Story:SetFlag("day_night")
end

-- The game's person tick, every game minute wherever the hero is: at ten
-- on Friday the news line says that the exam has begun; the second week ends.
function on_timer()
  if Map:GetDayWeek() == 5 and Map:GetHour() == 10 and Map:GetMinute() == 0 and not Map:HasCertificat(1) then
    Map:SetNews("exam_begins")
  end
  end_of_the_second_week()
end

-- Every story flag set in the game reaches every person once. The enrolment
-- brings the timetable (item 12). The lunch box made in the café's lab is
-- Doc's task (message 20): he pays it with a job cheque, which marks the
-- message read. The cafe's level script gives the hero his shift (flag
-- "hero_work"): his "work" plan runs where he stands, an hour long.
function on_story_flag()
  if Me:LastFlag() == "matrikulation" and Me:CountItem(12) == 0 then
    Me:GiveItem(12)
  end
  if Me:LastFlag() == "new item by mixed" and Map:MixedItem() == 9 and not Story:FlagPresent("lab_job_paid") then
    Story:SetFlag("lab_job_paid")
    Me:WriteCheckJob(20, 5)
    Map:Log("hero: Doc pays the lunch box")
  end
  if Me:LastFlag() == "hero_work" then
    Me:ActivatePlanForFlag("hero_work")
    Me:StopPlan()
    Me:FindPlanForFlag("hero_work")
  end
end
