-- Scene 103, the cafe and bookshop: the shop sells the book for the lecture,
-- the storage box behind the counter holds a few things.

local function set_up()
  Map:SetExit(103)
  Map:SetAmbientDay(255, 255, 240, 220)
  Map:SetAmbientNight(255, 160, 130, 110)
  Map:PlayMusic("start")
end

function on_init()
  set_up()
  -- Shop 1: the book (item 20) and a coffee (item 21).
  if Map:NotInShop(1, 20) then
    Map:ItemToShop(1, 20, 1)
    Map:ItemToShop(1, 21, 5)
  end
  -- Box 1 behind the counter.
  Map:ItemToBox(1, 22)
  Map:SetOnUseFlag("counter", 24, 20)
end

function on_after_load()
  set_up()
  Map:SetOnUseFlag("counter", 24, 20)
end

function on_story_flag()
end

function on_timer()
  if Map:GetHour() == 21 and Map:GetMinute() == 0 then
    Map:SetNews("cafe_closes")
  end
end

function on_level_flag()
  if Map:FlagName() == "counter" then
    Map:SetMenu("box", 1)
  end
end

function on_leave()
end
