// Which persons stand on a cell: the four occupant slots of a level cell,
// filled when a person is put into a cell and sorted by screen y so the
// persons of one cell are drawn back to front.
#pragma once

namespace Scene {

class cMap;

// Enters the person into the occupant slots of the cell under (x, y) after
// taking it out of the 3 x 3 cells around that cell. A person of another scene
// than the one shown is only marked as not in the current scene.
void PlaceInCell(cMap* level, float x, float y, int personId);
// Clears every occupant slot of the cell that holds the person.
void RemoveFromCell(cMap* level, int x, int y, int personId);
// RemoveFromCell over the 3 x 3 cells around (x, y).
void RemoveFromCellsAround(cMap* level, int x, int y, int personId);
// The cell lies in the rectangle of one of the level's first 20 enabled
// exits, or is one of that exit's two points.
bool IsCellInExit(const cMap* level, int x, int y);

}  // namespace Scene
