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

-- A plan of the hero's table has ended.
function on_end_plan()
  logged_plan = nil
end

function OnSit()
end

-- The game's person tick: nothing to check yet.
function on_timer()
end

-- Every story flag set in the game reaches every person once. The lunch box
-- made in the café's lab is Doc's task (message 20): he pays it with a job
-- cheque, which marks the message read.
function on_story_flag()
  if Me:LastFlag() == "new item by mixed" and Map:MixedItem() == 9 and not Story:FlagPresent("lab_job_paid") then
    Story:SetFlag("lab_job_paid")
    Me:WriteCheckJob(20, 5)
    Map:Log("hero: Doc pays the lunch box")
  end
end
