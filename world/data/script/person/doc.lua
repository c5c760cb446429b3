-- Doc, who runs the cafe.

function on_init()
  Me:SetAllTerrain()
  -- Arrived in the scene shown: no further "on_init" until the next arrival.
  Me:SetLastScene(Me:Scene())
end

function on_end_path()
end

function DoIdle()
  Me:Wait(2)
end

-- Behind the counter or at his table he waits for guests.
function DoPlan()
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
