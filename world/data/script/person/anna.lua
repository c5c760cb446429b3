-- Anna, a student of the courtyard.

function on_init()
  Me:SetAllTerrain()
end

function on_end_path()
end

-- With nothing to do she strolls a little around where she stands.
function DoIdle()
  Me:Wait(4)
  Me:MoveToRandom("walk", 3)
end
