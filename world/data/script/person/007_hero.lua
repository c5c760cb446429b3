-- The hero: persons 129 and 130 share this script. The game calls its
-- functions by name in the hero's own context, where the hero is "Me".

function on_init()
  -- Each arrival is logged: a person enters the scene shown once.
  Map:Log(Me:ModelName() .. ": on_init in " .. Me:Scene())
  -- Not yet placed in the scene shown: onto the scene's start place.
  if Me:Scene() == Map:LevelNumber() then
    Me:InitPlace()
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

-- An item came into the suitcase from a shop or a box.
function on_take()
  Map:Log("hero took item " .. Map:TakedItem())
end

-- The hero has arrived where the player clicked.
function on_end_path()
  Map:Log("hero arrived at " .. Me:GetPlaceFlag())
end

-- Nothing planned: the hero waits for the player.
function DoIdle()
end

-- In auto mode the hero follows his own plan table; at its place he waits.
-- The plans the action menu starts (dance, read, ...) run where he stands:
-- the log names each once.
local logged_plan = nil

function DoPlan()
  local action = Me:Action()
  if action ~= logged_plan then
    logged_plan = action
    Map:Log("hero starts to " .. action)
  end
  Me:Wait(2)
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

-- The game's person tick, every game minute wherever the hero is: at ten
-- on Friday the news line says that the exam has begun.
function on_timer()
  if Map:GetDayWeek() == 5 and Map:GetHour() == 10 and Map:GetMinute() == 0 and not Map:HasCertificat(1) then
    Map:SetNews("exam_begins")
  end
end

-- Every story flag set in the game reaches every person once. The cafe's
-- level script gives the hero his shift (flag "hero_work"): his "work" plan
-- runs where he stands, an hour long.
function on_story_flag()
  if Me:LastFlag() == "hero_work" then
    Me:ActivatePlanForFlag("hero_work")
    Me:StopPlan()
    Me:FindPlanForFlag("hero_work")
  end
end
