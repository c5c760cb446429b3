-- Scene 158, the airport at home: journeys abroad start here. The flight to
-- scene 202 boards every hour on the half hour. From the big window the
-- night sky shows (the galaxy pictures).

local function set_up()
  Map:SetExit(158)
  Map:SetAmbientDay(255, 255, 255, 255)
  Map:SetAmbientNight(255, 80, 90, 140)
  Map:StopMusic()
end

function on_init()
  set_up()
  -- (A saved game brings the level flag back itself.)
  Map:SetOnUseFlag("window", 20, 12)
  Story:SetFlagForMap(158)
end

function on_after_load()
  set_up()
end

function on_story_flag()
end

function on_timer()
  if Map:GetMinute() == 30 then
    Map:SetNextScene(202)
  end
end

function on_level_flag()
  if Map:FlagName() == "window" then
    Map:SetMenu("planet", 0)
  end
end

function on_leave()
  -- Known from now on: the world map shows the scene (the phone's GPS always does).
  Story:SetFlag("second time on level 158")
end
