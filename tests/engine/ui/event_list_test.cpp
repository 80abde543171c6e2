// Control listener lists: authored listeners survive a code reset and run first.
#include "engine/ui/event_list.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(EventListTest, PersistentListenersRunFirstAndOutliveRemoveAllListeners) {
  Engine::EventList<> list;
  std::string calls;
  list.AddListener([&] { calls += "code "; });
  list.AddPersistentListener(nullptr, [&] { calls += "authored "; });
  list.Invoke();
  EXPECT_EQ(calls, "authored code ");

  list.RemoveAllListeners();
  list.AddListener([&] { calls += "replaced "; });
  calls.clear();
  list.Invoke();
  EXPECT_EQ(calls, "authored replaced ");
  EXPECT_EQ(list.GetListenerCount(), 2);
  EXPECT_EQ(list.GetPersistentListenerCount(), 1);
}
