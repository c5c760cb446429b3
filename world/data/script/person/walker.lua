-- A passer-by who never talks and keeps walking about.

function on_init()
  -- Not yet placed in the scene shown: onto the scene's start place.
  if Me:Scene() == Map:LevelNumber() then
    Me:InitPlace()
  end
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
