-- Scene 158, the airport at home: journeys abroad start here. The gate's desk
-- asks for the ticket of the flight abroad (destination 2, sold by the travel
-- desk of the cafe): with it the ticket is taken and the gate opens (the exit
-- to scene 202, its arrows shown by the story flag "ticket"); the hero at the
-- desk stands in the gate and boards, the journey screen follows. Without it
-- the gate stays shut and the news line says where the ticket is sold. From the big window the night sky shows (the
-- galaxy pictures).

local TICKET_ABROAD = 2

local function set_up()
  Map:SetExit(158)
  Map:SetAmbientDay(255, 255, 255, 255)
  Map:SetAmbientNight(255, 80, 90, 140)
  Map:StopMusic()
  -- The way to the flight is open only for a checked ticket.
  if not Story:FlagPresent("ticket") then
    Map:CloseExit(202)
  end
end

function on_init()
  set_up()
  -- (A saved game brings the level flags back itself.)
  Map:SetOnUseFlag("window", 20, 12)
  Map:SetOnUseFlag("gate", 14, 18)
  Story:SetFlagForMap(158)
end

function on_after_load()
  set_up()
end

function on_story_flag()
end

function on_timer()
end

local function check_ticket()
  if Story:FlagPresent("ticket") then
    Map:SetNews("gate_open")
    return
  end
  if not Map:ProtagonistHasTicket(TICKET_ABROAD) then
    Map:Log("gate: no ticket for the flight abroad")
    Map:SetNews("ticket_needed")
    return
  end
  Map:ProtagonistDeleteTicket(TICKET_ABROAD)
  Story:SetFlag("ticket")
  Map:OpenExit(202)
  Map:Log("gate: the ticket is checked, the gate is open")
  Map:SetNews("gate_open")
end

function on_level_flag()
  if Map:FlagName() == "window" then
    Map:SetMenu("planet", 0)
  elseif Map:FlagName() == "gate" then
    check_ticket()
  end
end

function on_leave()
  -- Known from now on: the world map shows the scene (the phone's GPS always does).
  Story:SetFlag("second time on level 158")
end
