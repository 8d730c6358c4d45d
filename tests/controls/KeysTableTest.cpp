#include "game/controls/KeysTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace orvo {
namespace {

// The README's keys table is the game's own default table: a key changed in the code and not in the
// README (or the other way round) fails here. The expected text is printed whole to paste.
TEST(KeysTable, ReadmeShowsTheGamesDefaultKeys) {
  std::ifstream file(ORVO_README);
  ASSERT_TRUE(file) << "cannot read " << ORVO_README;
  std::stringstream text;
  text << file.rdbuf();
  const std::string table = keysTableMarkdown(Bindings{});
  EXPECT_NE(text.str().find("\n" + table + "\n"), std::string::npos)
      << ORVO_README << " lacks the keys table as the game has it:\n"
      << table;
}

TEST(KeysTable, RowsFollowTheBindings) {
  Bindings bindings;
  bindings.rebind(ControlAction::Throttle, ControlInput::ofKey(SDL_SCANCODE_UP));
  bindings.rebind(ControlAction::Throttle, ControlInput::ofButton(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER));
  const std::string table = keysTableMarkdown(bindings);
  EXPECT_NE(table.find("| Up | right trigger, rightshoulder | throttle |\n"), std::string::npos) << table;
  EXPECT_NE(table.find("| W | a | shift up (neutral, 1 to 6) |\n"), std::string::npos) << table;
}

} // namespace
} // namespace orvo
