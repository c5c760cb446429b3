-- Anna, a student of the courtyard.

function on_init()
  -- Not yet placed in the scene shown: onto the scene's start place.
  if Me:Scene() == Map:LevelNumber() then
    Me:InitPlace()
  end
  Me:SetAllTerrain()
end

function on_end_path()
end

-- Once a day, from noon on, she writes to the hero (message 4). Global timer
-- 20 remembers when she wrote last: the next message waits 12 hours at the
-- least, so one afternoon holds one message at most.
local function daily_message()
  if Map:GetHour() < 12 then return end
  if Story:FlagPresent("anna_writes") and Map:DeltaGlobalTimer(20) < 720 then return end
  Story:SetFlag("anna_writes")
  Map:SetGlobalTimer(20)
  Me:SendSMS(4, Me:UID())
end

-- With nothing to do she strolls a little around where she stands.
function DoIdle()
  daily_message()
  Me:Wait(4)
  Me:MoveToRandom("walk", 3)
end

-- Every story flag set in the game reaches every person once.
function on_story_flag()
end
