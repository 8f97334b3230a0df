// TEMPORARY placeholder so main links until the real implementation lands; the
// branch that implements this part deletes this file.
#include "platform/engine/PrefStore.h"
namespace kb {
struct PrefStore::Db {};
PrefStore::PrefStore(std::string path) : path_(std::move(path)) {}
PrefStore::~PrefStore() {}
int32_t PrefStore::get_int(std::string_view key) const {
float PrefStore::get_float(std::string_view key) const {
void PrefStore::set_int(std::string_view key, int32_t v) {
void PrefStore::set_float(std::string_view key, float v) {
std::optional<PrefStore::Kind> PrefStore::kind_of(std::string_view key) const {
std::vector<PrefStore::Entry> PrefStore::dump() const {
void PrefStore::end_frame() {}
void PrefStore::flush() {}
}
