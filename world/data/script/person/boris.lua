-- Boris, the lecturer.

function on_init()
  Me:SetAllTerrain()
end

function on_end_path()
end

function DoIdle()
end

-- Every story flag set in the game reaches every person once.
function on_story_flag()
end
