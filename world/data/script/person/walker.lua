-- A passer-by who never talks and keeps walking about.

function on_init()
  Me:SetAllTerrain()
end

function on_end_path()
  Me:Wait(2)
end

function DoIdle()
  Me:MoveToRandom("walk", 6)
end

-- Every story flag set in the game reaches every person once.
function on_story_flag()
end
