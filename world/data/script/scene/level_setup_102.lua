-- Scene 102, the lecture hall: entering it updates quest Q1; a seat at a desk
-- ends it. The exam of the first week is held here on Friday from ten to
-- noon: the exam desk (the one with the papers, in front of the students'
-- desks) opens the quiz (three questions of test.csv), and passing it brings
-- the certificate, which the university office sends as a letter to the
-- letter bag; the exam's quest (q2) is closed with the news of the pass.
-- Outside those hours the desk says when the exam is.

local EXAM = 1                -- Mathematics: exam, science and certificate 1
local CERTIFICATE_LETTER = 66 -- the university office's letter with it

local function set_up()
  Map:SetExit(102)
  Map:SetAmbientDay(255, 250, 245, 235)
  Map:SetAmbientNight(255, 120, 120, 150)
  Map:StopMusic()
end

-- Friday from ten to noon.
local function exam_hours()
  local hour = Map:GetHour()
  return Map:GetDayWeek() == 5 and hour >= 10 and hour < 12
end

-- A saved game brings the level flags back itself: only on_init sets them.
function on_init()
  set_up()
  -- The exam desk (place 102_exam_desk): the hero stands south of it.
  Map:SetOnUseFlag("desk", 21, 23)
  Map:Log("entering the lecture hall")
  Story:UpdateUniqueQuest("q1", "q1_hall")
end

function on_after_load()
  set_up()
end

local function exam_passed()
  if Map:HasCertificat(EXAM) then
    return
  end
  Map:GetCertificat()
  Map:Log("exam passed")
  Map:SendMail(1, CERTIFICATE_LETTER, 0)
  Map:Log("the certificate letter is sent")
  Map:SetNews("exam_certificate")
  Story:UpdateUniqueQuest("q2", "q2_passed")
  Story:EndUniqueQuest("q2")
  -- The clock's appointment of the exam is over.
  Story:SetFlag("exam_passed")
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
    exam_passed()
  elseif flag == "certificat no" then
    Story:RemoveFlag("certificat no")
    Map:Log("exam failed")
    Map:SetNews("exam_failed")
  end
end

function on_timer()
  -- The exam of the first week: Friday at ten.
  if Map:GetDayWeek() == 5 and Map:GetHour() == 10 and Map:GetMinute() == 0 then
    Map:SetExamenNumber(EXAM)
    Map:Log("the exam begins")
  end
end

function on_level_flag()
  if Map:FlagName() == "desk" then
    Map:Log("the exam desk is used")
    Story:SetFlag("q1_done")
    if Map:HasCertificat(EXAM) then
      Map:SetNews("exam_done")
    elseif exam_hours() then
      -- A hero who comes in after ten still finds the exam set.
      Map:SetExamenNumber(EXAM)
      Map:TestRun()
    else
      Map:Log("the exam desk waits for Friday at ten")
      Map:SetNews("exam_not_now")
    end
  end
end

function on_leave()
  Map:Log("leaving the lecture hall")
  -- Known from now on: the phone's GPS and the world map show the scene.
  Story:SetFlag("second time on level 102")
end
