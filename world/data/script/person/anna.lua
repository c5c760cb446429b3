-- Anna, a student of the courtyard.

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
end

-- The topics the hero may bring up with her: the exam and the book always,
-- the journey once she told about the exam.
function on_set_speech_option()
  Map:Log("anna offers her topics")
  Map:SpeechActive("exam")
  Map:SpeechActive("book")
  if Story:FlagPresent("anna_exam_told") then
    Map:SpeechActive("journey")
  end
end

-- Her answers (lines of speech/dialog.csv): the greeting at the first
-- meeting, else the line of the chosen topic ("anna/<topic>").
function on_speech()
  if Story:FlagPresent("first speech person") then
    Map:Log("anna greets the hero")
    Me:QuickSpeech("anna/hello")
    return
  end
  local topic = Map:GetSpeechDirectory()
  if topic == "anna/exam" or topic == "anna/book" or topic == "anna/journey" then
    Map:Log("anna answers " .. topic)
    Me:QuickSpeech(topic)
  end
end

-- Once a day, from noon on, she writes to the hero (message 4). Global timer
-- 20 remembers when she wrote last: the next message waits 12 hours at the
-- least, so one afternoon holds one message at most.
local function daily_message()
  if Map:GetHour() < 12 then return end
  if Story:FlagPresent("anna_writes") and Map:DeltaGlobalTimer(20) < 720 then return end
  Story:SetFlag("anna_writes")
  Map:SetGlobalTimer(20)
  Me:SendSMS(4, Me:UID())
end

-- From the second week on (Monday 6 September) her days follow the plan
-- variant "week2" (new_plans/week2/anna__week2.csv): afternoons by the
-- fountain. It is swapped in once per script context: a new game or a load
-- gives her the usual plans and a fresh context, which swaps it in again.
local week2 = false
local function second_week()
  if week2 or Map:GetDay() < 6 then return end
  week2 = true
  if Me:ReloadPlan("week2") then
    Map:Log("anna: the second week's plans")
  end
end

-- She bathes in her bathing costume (the clips annabikini), else she wears
-- her usual clothes.
local function dress_for(action)
  if action == "swim" then
    if Me:GetCostum() ~= "bikini" then
      Me:SetCostum("bikini")
      Map:Log("anna wears her bathing costume")
    end
  elseif Me:GetCostum() == "bikini" then
    Me:SetCostum("normal")
    Map:Log("anna wears her usual clothes")
  end
end

-- With nothing to do she strolls a little around where she stands.
function DoIdle()
  second_week()
  dress_for("idle")
  daily_message()
  Me:Wait(2)
  Me:MoveToRandom("walk", 3)
end

-- The plan she has come to, logged once each time it changes, with the cell
-- she stands in when she comes to it.
local noted_plan = ""
local function note_plan()
  local plan = Me:Action() .. " at " .. Me:TargetPlace()
  if plan ~= noted_plan then
    noted_plan = plan
    Map:Log(Me:ModelName() .. ": " .. plan .. ", cell " .. Me:HeroX() .. " " .. Me:HeroY())
  end
end

-- At the place of her plan: a stroll takes a few steps about, a chat or the
-- lecture keeps her where she is for a moment.
function DoPlan()
  note_plan()
  second_week()
  daily_message()
  local action = Me:Action()
  dress_for(action)
  if action == "walk" or action == "swim" then
    Me:Wait(1)
    Me:MoveToRandom("walk", 2)
  else
    Me:Wait(2)
  end
end

-- A plan ended while she was in view: she looks about once.
function on_end_plan()
  Me:SetDirection((Me:GetDirection() + 4) % 16)
end

-- A story flag was set: the shared "gather" plan answers the alarm.
function on_story_flag()
  if Me:LastFlag() == "alarm" then
    Me:ActivatePlanForFlag(Me:ModelName() .. "_alarm")
    Me:FindPlanForFlag(Me:ModelName() .. "_alarm")
  end
end
