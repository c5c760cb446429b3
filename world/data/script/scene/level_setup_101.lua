-- Scene 101, the campus courtyard: the start scene.
-- Exits lead to the lecture hall (102, up the path) and the cafe (103, along
-- the path to the left); the way to the cafe is closed at night. The music
-- comes from music.csv. The first visit starts quest Q1: the story flag "Q1"
-- shows the welcome window, whose button sets "tutorial"; then an arrow points
-- at the suitcase ("tutor_inv_1") until the player opens it. A bin by the
-- path east of the fountain (box 1) holds a sandwich. The first look at the fountain starts
-- the caretaker's help mini-dialog. The notice board shows the job board
-- (the timetable of the lectures); the caretaker's shed has a combination
-- lock (12345) that opens its door like the student card does.

-- A saved game brings the level flags back itself: set_up leaves them to on_init.
local function set_up()
  Map:SetExit(101)
  Map:SetAmbientDay(255, 255, 255, 255)
  Map:SetAmbientNight(255, 90, 100, 160)
  -- The fountain in the middle of the courtyard: its water runs.
  Map:StartLoopAnimation()
  if Map:Night() then
    Map:CloseExit(103)
  end
end

function on_init()
  set_up()
  -- A use click on the fountain walks the hero to the free cell in front of
  -- it (the point of vip place 101_fountain) and turns him to it.
  Map:SetOnUseFlag("fountain", 28, 29)
  Map:SetOnUseFlag("bin", 30, 28)
  Map:SetOnUseFlag("bin", 31, 28)
  -- The campus map beside the notice board: standing there opens the world map.
  Map:SetOnUseFlag("campus_map", 34, 24)
  -- The notice board (the job board) and the padlock of the shed.
  Map:SetOnUseFlag("noticeboard", 32, 25)
  Map:SetOnUseFlag("shed_lock", 23, 31)
  Map:Log("entering the courtyard")
  if not Story:FlagPresent("Q1") then
    -- A new game opens the view on the fountain; the hero stands on the lawn
    -- beyond it, off the persons' ways to the exits.
    MapScroller:JumpTo(27, 28)
    Story:SetFlag("Q1")
    Story:StartUniqueQuest("q1")
    -- The new student starts with a pen.
    local hero = Map:UidProtagonist()
    if hero > 0 then
      Map:GiveItem(hero, 2)
    end
    -- The phone's teleporter works from the first day: a known scene of the
    -- home region is one click away on the GPS map.
    Story:SetFlag("teleporter")
    Map:SetNews("welcome")
    Map:ItemToBox(1, 7)
  end
end

function on_after_load()
  set_up()
end

function on_story_flag()
  local flag = Story:LastFlag()
  if flag == "day_night" then
    Map:CloseExit(103)
  elseif flag == "tutorial" then
    Map:Log("welcome confirmed")
    Story:SetFlag("tutor_inv_1")
  elseif flag == "fountain_seen" then
    Map:Log("fountain seen")
    -- The first look at the fountain calls the old caretaker of the chapel:
    -- his help mini-dialog (dialog 1 of speech/monch.csv) runs over the scene.
    if not Story:FlagPresent("monch_met") then
      Map:StartMonchDialog(1, 0)
    end
  elseif flag == "monch_met" then
    Map:Log("the caretaker met the hero")
  elseif flag == "monch_advice" then
    Map:Log("the caretaker gave his advice")
  elseif flag == "12345 ok" then
    -- The shed's door counts as open from now on.
    Story:SetFlag("101_022_031")
    Map:Log("shed lock opened")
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
  elseif Map:FlagName() == "bin" then
    Map:Log("the bin opens")
    Map:SetMenu("box", 1)
  elseif Map:FlagName() == "noticeboard" then
    Map:SetMenu("study", 0)
  elseif Map:FlagName() == "shed_lock" and not Story:FlagPresent("101_022_031") then
    Map:SetKey("12345")
    Map:SetMenu("key", 0)
  elseif Map:FlagName() == "campus_map" then
    Map:SetMenu("map", 0)
  end
end

function on_leave()
  Map:StopScriptMusic()
  Map:Log("leaving the courtyard")
  -- Known from now on: the phone's GPS and the world map show the scene.
  Story:SetFlag("second time on level 101")
end
