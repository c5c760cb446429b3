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

-- With nothing to do she strolls a little around where she stands.
function DoIdle()
  Me:Wait(4)
  Me:MoveToRandom("walk", 3)
end
