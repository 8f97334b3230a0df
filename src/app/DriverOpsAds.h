#pragma once
// Driver ops on the simulated ad networks: ads.configure, ads.state, ads.end.
namespace kb::app {
void add_ads_ops();
}
