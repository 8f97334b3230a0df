#include "frontend/DailyCalendar.h"

#include <cmath>

#include "frontend/ScreenActions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

using namespace kb;

std::function<int32_t()> DailyCalendar::today = &DailyCalendar::local_day_number;

// The engine's clock, not the machine's: a replay sees the day the session saw.
int32_t DailyCalendar::local_day_number() {
  Engine& e = engine();
  return static_cast<int32_t>(std::floor((e.wall_clock() + e.utc_offset()) / 86400));
}

void DailyCalendar::describe(Describer& d) {
  KB_FIELD(d, days);
  KB_FIELD(d, ticks);
  KB_FIELD(d, come_back);
  d.method("Claimed", &DailyCalendar::Claimed);
  d.method("refresh", &DailyCalendar::refresh);
}

// Each time the calendar opens, so a day that began while the game ran is offered.
void DailyCalendar::on_enable() { refresh(); }

void DailyCalendar::Claimed(int dayNumber) {
  if (dayNumber < 1 || dayNumber > kDays) return;
  prefs().set_int(keys::CalendarDay, dayNumber);
  prefs().set_int(keys::CalendarDate, today());
  refresh();
}

void DailyCalendar::refresh() {
  PrefStore& p = prefs();
  int claimed = p.get_int(keys::CalendarDay);
  if (claimed < 0 || claimed > kDays) claimed = 0;
  // A clock set back does not hand out a second claim for a day already paid.
  bool can_claim = today() > p.get_int(keys::CalendarDate);
  if (claimed == kDays && can_claim) claimed = 0;  // a new week
  for (int i = 0; i < static_cast<int>(days.size()); ++i)
    if (Button* b = days[i].get()) b->interactable = can_claim && i == claimed;
  for (int i = 0; i < static_cast<int>(ticks.size()); ++i)
    frontend::set_active(ticks[i], i < claimed);
  frontend::set_active(come_back, !can_claim);
}
