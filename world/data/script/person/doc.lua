-- Doc, who runs the cafe.

function on_init()
  Me:SetAllTerrain()
end

function on_end_path()
end

function DoIdle()
end
