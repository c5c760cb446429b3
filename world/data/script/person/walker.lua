-- A passer-by who never talks and keeps walking about.

function on_init()
  -- Each arrival is logged: a person enters the scene shown once.
  Map:Log(Me:ModelName() .. ": on_init in " .. Me:Scene())
  -- Not yet placed in the scene shown: onto the scene's start place.
  if Me:Scene() == Map:LevelNumber() then
    Me:InitPlace()
  end
  Me:SetAllTerrain()
  -- Arrived in the scene shown: no further "on_init" until the next arrival.
  Me:SetLastScene(Me:Scene())
end

function on_end_path()
  Me:Wait(2)
end

-- Stopped by the hero he says a word about the weather and has no topics.
function on_set_speech_option()
  Map:Log("walker offers no topics")
end

function on_speech()
  if Story:FlagPresent("first speech person") then
    Map:Log("walker greets the hero")
    Me:QuickSpeech("walker/hello")
  end
end

function DoIdle()
  Me:MoveToRandom("walk", 6)
end

-- His plan is the walk itself: a new way each time he arrives.
function DoPlan()
  Me:MoveToRandom("walk", 6)
end

function on_end_plan()
end

-- A story flag was set: the shared "gather" plan answers the alarm.
function on_story_flag()
  if Me:LastFlag() == "alarm" then
    Me:ActivatePlanForFlag(Me:ModelName() .. "_alarm")
    Me:FindPlanForFlag(Me:ModelName() .. "_alarm")
  end
end
