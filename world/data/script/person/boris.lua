-- Boris, the lecturer.

function on_init()
  -- Each arrival is logged: a person enters the scene shown once.
  Map:Log(Me:ModelName() .. ": on_init in " .. Me:Scene())
  -- Not yet placed in the scene shown: onto the scene's start place.
  if Me:Scene() == Map:LevelNumber() then
    Me:InitPlace()
  end
  Me:SetAllTerrain()
  -- He owns a detector (item 21), which he trades for a lunch box.
  if not Story:FlagPresent("boris_detector") then
    Story:SetFlag("boris_detector")
    Me:GiveItem(21)
  end
  -- Arrived in the scene shown: no further "on_init" until the next arrival.
  Me:SetLastScene(Me:Scene())
end

function on_end_path()
end

-- The topics the hero may bring up with him: the exam, and while the hero
-- carries a lunch box and he still has his detector, a trade (word 253
-- opens the suitcase exchange).
function on_set_speech_option()
  Map:Log("boris offers his topics")
  Map:SpeechActive("exam")
  if Map:ProtagonistHasItem(9) and Me:HasItem(21) then
    Map:SpeechActive("trade")
  end
end

-- His answers (lines of speech/dialog.csv): the greeting at the first
-- meeting, else the line of the chosen topic.
function on_speech()
  if Story:FlagPresent("first speech person") then
    Map:Log("boris greets the hero")
    Me:QuickSpeech("boris/hello")
    return
  end
  local topic = Map:GetSpeechDirectory()
  if topic == "boris/exam" then
    Map:Log("boris answers " .. topic)
    Me:QuickSpeech(topic)
  end
end

function DoIdle()
  Me:Wait(2)
end

-- The plan he has come to, logged once each time it changes, with the cell
-- he stands in when he comes to it.
local noted_plan = ""
local function note_plan()
  local plan = Me:Action() .. " at " .. Me:TargetPlace()
  if plan ~= noted_plan then
    noted_plan = plan
    Map:Log(Me:ModelName() .. ": " .. plan .. ", cell " .. Me:HeroX() .. " " .. Me:HeroY())
  end
end

-- At the lectern or in the courtyard he waits; at a lecture he faces the room.
function DoPlan()
  note_plan()
  if Me:Action() == "study" then
    Me:SetDirection(2)
  end
  Me:Wait(2)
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
