-- Scene 103, the cafe and bookshop: the counter opens the shop, which sells
-- the book for the lecture (item 1), a coffee (6), a sandwich (7) and the
-- gold ring (266) that switches the phone's GPS to the region map, and a
-- music player (222). A jigsaw lies on the table by the window (puzzle 7,
-- pieces of 64 pixels). At the travel desk (the counter by the middle shelf)
-- the hero pays the student fare for the flight from the airport (158)
-- abroad (202); Doc then hands over the ticket. The lab table in the back
-- room opens the laboratory once Doc's task message (20) brought the hero
-- here (story flag doc_lab): two coffees and a sandwich make a lunch box.
-- The wash-up counter is the hero's paid work, the cafe shift of the job
-- board (Monday to Saturday, two to six): an hour there brings Doc's cheque,
-- which he cashes at his counter.

local TICKET_ABROAD = 2   -- destination of the flight 158 -> 202
local STUDENT_FARE = 6

local function set_up()
  Map:SetExit(103)
  Map:SetAmbientDay(255, 255, 240, 220)
  Map:SetAmbientNight(255, 160, 130, 110)
  Map:PlayMusic("start")
end

function on_init()
  set_up()
  -- Shop 1: the book, a coffee and a sandwich, with their prices.
  if Map:NotInShop(1, 1) then
    Map:ItemToShop(1, 1, 8)
    Map:ItemToShop(1, 6, 2)
    Map:ItemToShop(1, 7, 3)
  end
  -- Shop 1 also sells the gold ring (item 266): the phone's region map.
  if Map:NotInShop(1, 266) then
    Map:ItemToShop(1, 266, 60)
  end
  -- And a music player (item 222): held, it puts the player's icon in the bar.
  if Map:NotInShop(1, 222) then
    Map:ItemToShop(1, 222, 2)
  end
  -- The things of the hero's own activities (the action menu: the guitar to
  -- play, the weights, the hula hoop, a costume) and the metal detector,
  -- two of each.
  for _, item in ipairs({28, 22, 136, 142, 215}) do
    if Map:NotInShop(1, item) then
      Map:ItemToShop(1, item, 2)
    end
  end
  -- The counter by the book shelves (cell 22, 15): the hero stands in front.
  Map:SetOnUseFlag("counter", 23, 16)
  -- The same counter used from the room's side (cell 24, 20).
  Map:SetOnUseFlag("counter", 24, 20)
  Map:SetOnUseFlag("jigsaw", 26, 11)
  Map:SetOnUseFlag("travel_desk", 29, 19)
  Map:SetOnUseFlag("lab", 20, 26)
  Map:SetOnUseFlag("work", 17, 21)
end

-- The fare is paid once; the ticket itself comes from Doc.
local function buy_ticket()
  if Map:ProtagonistHasTicket(TICKET_ABROAD) or Story:FlagPresent("ticket_202_paid") then
    Map:SetNews("ticket_bought")
    return
  end
  local money = Map:ProtagonistGetMoney()
  if money < STUDENT_FARE then
    Map:SetNews("ticket_no_money")
    return
  end
  Map:ProtagonistSetMoney(money - STUDENT_FARE)
  Story:SetFlag("ticket_202_paid")
  Map:Log("travel desk: the flight abroad (202) is paid")
end

-- The cafe shift: Monday to Saturday from two to six, once a day; the
-- hero's script runs the hour and pays it.
local function work_shift()
  local hour, weekday = Map:GetHour(), Map:GetDayWeek()
  if weekday == 7 or hour < 14 or hour >= 17 then
    Map:SetNews("shift_hours")
    return
  end
  if Story:FlagPresent("cafe_worked_" .. Map:GetDay()) then
    Map:SetNews("shift_done")
    return
  end
  Map:Log("the cafe shift begins")
  Map:SetNews("shift_starts")
  Story:SetFlag("hero_work")
end

-- A saved game brings the level flags (counter, jigsaw, travel desk) back itself.
function on_after_load()
  set_up()
end

function on_story_flag()
  local flag = Story:LastFlag()
  if flag == "puzzle ok" then
    Story:RemoveFlag("puzzle ok")
    Map:Log("jigsaw solved")
  elseif flag == "puzzle no" then
    Story:RemoveFlag("puzzle no")
  end
end

function on_timer()
  if Map:GetHour() == 21 and Map:GetMinute() == 0 then
    Map:SetNews("cafe_closes")
  end
end

function on_level_flag()
  if Map:FlagName() == "counter" then
    -- Doc cashes the hero's cheques first (his script hears the flag).
    if Map:ProtagonistHasCheck() then
      Story:SetFlag("cash_cheques")
    end
    Map:Log("the counter opens the shop")
    Map:StartMenuShop(1)
  elseif Map:FlagName() == "jigsaw" then
    Map:SetNumberPuzzle(7)
    Map:SetPuzzleGrosse(64)
    Map:StartMenuPuzzle()
  elseif Map:FlagName() == "travel_desk" then
    buy_ticket()
  elseif Map:FlagName() == "lab" and Story:FlagPresent("doc_lab") then
    Map:Log("the lab table opens the laboratory")
    Map:SetMenu("laboratory", 0)
  elseif Map:FlagName() == "work" then
    work_shift()
  end
end

function on_leave()
  -- Known from now on: the phone's GPS and the world map show the scene.
  Story:SetFlag("second time on level 103")
end
