-- Scene 202, the airport abroad.

local function set_up()
  Map:SetExit(202)
  Map:SetAmbientDay(255, 255, 250, 230)
  Map:SetAmbientNight(255, 70, 80, 130)
  Map:StopMusic()
end

function on_init()
  set_up()
  Story:SetFlag("hero_japan")
  -- The ticket checked at the home airport's gate is used up.
  Story:RemoveFlag("ticket")
  Story:SetFlagForMap(202)
  Map:SetNews("abroad")
end

function on_after_load()
  set_up()
end

function on_story_flag()
end

function on_timer()
end

function on_level_flag()
end

function on_leave()
  Story:RemoveFlag("hero_japan")
end
