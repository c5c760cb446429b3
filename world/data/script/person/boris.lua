-- Boris, the lecturer.

function on_init()
  Me:SetAllTerrain()
end

function on_end_path()
end

function DoIdle()
end
