-- Doc, who runs the cafe.

function on_init()
  -- Not yet placed in the scene shown: onto the scene's start place.
  if Me:Scene() == Map:LevelNumber() then
    Me:InitPlace()
  end
  Me:SetAllTerrain()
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

function DoIdle()
  hand_over_ticket()
end

function DoPlan()
  hand_over_ticket()
end

-- Every story flag set in the game reaches every person once.
function on_story_flag()
end
