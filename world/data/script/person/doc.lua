-- Doc, who runs the cafe.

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

-- The flight to the airport abroad (destination 2) that the hero paid for
-- at the travel desk: Doc hands over the ticket and a cheque for the
-- student discount.
local function hand_over_ticket()
  if Story:FlagPresent("ticket_202_paid") then
    Story:RemoveFlag("ticket_202_paid")
    Me:AddTicket(2)
    Me:WriteCheck(5, "cheque_student_discount", "doc")
  end
end

function on_end_path()
  hand_over_ticket()
end

-- Behind his counter he talks business only: a talk with him has no topics,
-- the counter's shop is where he serves.
function on_set_speech_option()
  Map:Log("doc offers no topics")
end

function on_speech()
  if Story:FlagPresent("first speech person") then
    Map:Log("doc greets the hero")
    Me:QuickSpeech("doc/hello")
  end
end

function DoIdle()
  hand_over_ticket()
  Me:Wait(2)
end

-- Behind the counter or at his table he waits for guests.
function DoPlan()
  hand_over_ticket()
  Me:Wait(2)
end

function on_end_plan()
end

-- A story flag was set: the shared "gather" plan answers the alarm; at his
-- counter he cashes the hero's cheques (the cafe's level script asks).
function on_story_flag()
  if Me:LastFlag() == "cash_cheques" then
    Story:RemoveFlag("cash_cheques")
    Me:CashIn()
    Map:Log("doc cashes the hero's cheques")
    Map:SetNews("cheques_cashed")
  elseif Me:LastFlag() == "alarm" then
    Me:ActivatePlanForFlag(Me:ModelName() .. "_alarm")
    Me:FindPlanForFlag(Me:ModelName() .. "_alarm")
  end
end
