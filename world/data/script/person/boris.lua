-- Boris, the lecturer.

function on_init()
  -- Not yet placed in the scene shown: onto the scene's start place.
  if Me:Scene() == Map:LevelNumber() then
    Me:InitPlace()
  end
  Me:SetAllTerrain()
end

function on_end_path()
end

function DoIdle()
end

-- Every story flag set in the game reaches every person once.
function on_story_flag()
end
