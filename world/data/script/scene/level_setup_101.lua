-- Scene 101, the campus courtyard: the start scene.
-- Exits lead to the lecture hall (102, up the path) and the cafe (103, along
-- the path to the left); the way to the cafe is closed at night. The first
-- visit starts the tutorial and quest Q1. The music comes from music.csv.

local function set_up()
  Map:SetExit(101)
  Map:SetAmbientDay(255, 255, 255, 255)
  Map:SetAmbientNight(255, 90, 100, 160)
  -- The fountain in the middle of the courtyard: its water runs.
  Map:SetOnUseFlag("fountain", 28, 28)
  Map:StartLoopAnimation()
  if Map:Night() then
    Map:CloseExit(103)
  end
end

function on_init()
  set_up()
  Map:Log("entering the courtyard")
  if not Story:FlagPresent("tutorial") then
    Story:SetFlag("tutorial")
    Story:StartUniqueQuest("q1")
    -- The new student starts with a pen.
    local hero = Map:UidProtagonist()
    if hero > 0 then
      Map:GiveItem(hero, 2)
    end
    Map:SetNews("welcome")
  end
end

function on_after_load()
  set_up()
end

function on_story_flag()
  local flag = Story:LastFlag()
  if flag == "day_night" then
    Map:CloseExit(103)
  elseif flag == "fountain_seen" then
    Map:Log("fountain seen")
  end
end

function on_timer()
  local hour, minute = Map:GetHour(), Map:GetMinute()
  if hour == 21 and minute == 0 then
    Map:CloseExit(103)
  elseif hour == 7 and minute == 0 then
    Map:OpenExit(103)
  end
end

function on_level_flag()
  if Map:FlagName() == "fountain" then
    Story:SetFlag("fountain_seen")
  end
end

function on_leave()
  Map:StopScriptMusic()
  Map:Log("leaving the courtyard")
end
