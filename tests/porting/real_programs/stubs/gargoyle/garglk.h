/* The parts of Gargoyle's garglk.h that its font lookup (fontfc.cpp) uses,
 * as it declares them. */
#include <memory>
#include <string>
namespace garglk {
template <typename T, typename Deleter> std::unique_ptr<T, Deleter> unique(T *p, Deleter deleter) {
    return std::unique_ptr<T, Deleter>(p, deleter);
}
void fontreplace(const std::string &font, int type);
}  // namespace garglk
enum TYPES { MONOF, PROPF };
struct gli_font_files {
    std::string r, b, i, z;
};
extern struct gli_font_files gli_conf_mono, gli_conf_prop;
void fontload(void);
void fontunload(void);
