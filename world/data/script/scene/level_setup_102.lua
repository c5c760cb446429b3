-- Scene 102, the lecture hall: entering it updates quest Q1; a seat at a desk
-- ends it. The exam of the first week is held here: a front desk during the
-- exam opens the quiz (three questions of test.csv), and passing it brings
-- the certificate.

local function set_up()
  Map:SetExit(102)
  Map:SetAmbientDay(255, 250, 245, 235)
  Map:SetAmbientNight(255, 120, 120, 150)
  Map:StopMusic()
end

-- A saved game brings the level flags back itself: only on_init sets them.
function on_init()
  set_up()
  -- The exam desk in front of the study desks (place 102_exam_desk).
  Map:SetOnUseFlag("desk", 18, 21)
  Map:Log("entering the lecture hall")
  Story:UpdateUniqueQuest("q1", "q1_hall")
end

function on_after_load()
  set_up()
end

function on_story_flag()
  local flag = Story:LastFlag()
  if flag == "q1_done" then
    Story:EndUniqueQuest("q1")
    -- Seated in the lecture hall, the new student is enrolled: the action
    -- menu offers the hero's own activities from now on.
    Story:SetFlag("matrikulation")
  elseif flag == "certificat yes" then
    Story:RemoveFlag("certificat yes")
    if not Map:HasCertificat(Map:GetExamenNumber()) then
      Map:GetCertificat()
      Map:Log("exam passed")
    end
  elseif flag == "certificat no" then
    Story:RemoveFlag("certificat no")
    Map:Log("exam failed")
  end
end

function on_timer()
  -- The exam of the first week: Friday at ten.
  if Map:GetDayWeek() == 5 and Map:GetHour() == 10 and Map:GetMinute() == 0 then
    Map:SetExamenNumber(1)
    Map:Log("the exam begins")
  end
end

function on_level_flag()
  if Map:FlagName() == "desk" then
    Map:Log("the exam desk is used")
    Story:SetFlag("q1_done")
    -- Sitting the exam (Friday from ten to noon) opens its quiz.
    -- A hero who comes in after ten still finds the exam set.
    local hour = Map:GetHour()
    if Map:GetDayWeek() == 5 and hour >= 10 and hour < 12 and not Map:HasCertificat(1) then
      Map:SetExamenNumber(1)
      Map:TestRun()
    end
  end
end

function on_leave()
  Map:Log("leaving the lecture hall")
  -- Known from now on: the phone's GPS and the world map show the scene.
  Story:SetFlag("second time on level 102")
end
