/*
 * Translates between control values and their design names, all from one constant table. Value to
 * name scans the table; the reverse map and the plain list are each built from it on first use and
 * then kept.
 */
#include <QHash>

#include <array>
#include <iterator>

#include "platform/ui.h"

namespace platform {
namespace {

struct Entry {
    Control control;
    const char* name;
};

// One token gives both value and name, so they cannot differ: C(框距) becomes { Control::框距, "框距" }.
#define C(x) \
    { Control::x, #x }
// A new control needs a row here, at its enum position, since allControls hands out this order.
constexpr Entry kControls[] = {
    C(标签1),   C(组合框2), C(标签8),   C(编辑框1), C(标签9),  C(编辑框2), C(按钮1),
    C(分组框2), C(单选框2), C(单选框1), C(框距),    C(按钮2),  C(按钮3),   C(分组框1),
    C(标签23),  C(标签高),  C(按钮4),   C(标签17),  C(标签2),  C(标签半),  C(按钮5),
    C(标签12),  C(标签3),   C(标签小),  C(按钮6),   C(标签13), C(标签6),   C(标签30),
    C(标签5),   C(标签45),  C(标签4),   C(标签50),  C(按钮8),  C(按钮7),   C(标签14),
    C(标签7),   C(标签60),  C(标签10),  C(标签65),  C(按钮11), C(按钮10),  C(标签15),
    C(标签11),  C(滑块条1), C(风力框),  C(顺选),    C(逆选),   C(按钮9),   C(超文本浏览框1),
    C(画板1),
};
#undef C

}  // namespace

QString controlName(Control c) {
    for (const Entry& e : kControls) {
        if (e.control == c) {
            return QString::fromUtf8(e.name);
        }
    }
    return {};
}

bool controlFromName(const QString& name, Control* out) {
    static const QHash<QString, Control> byName = [] {
        QHash<QString, Control> h;
        for (const Entry& e : kControls) {
            h.insert(QString::fromUtf8(e.name), e.control);
        }
        return h;
    }();
    const auto it = byName.constFind(name);
    if (it == byName.constEnd()) {
        // `*out` is left untouched for an unknown name.
        return false;
    }
    *out = it.value();
    return true;
}

const Control* allControls(int* count) {
    static const auto list = [] {
        std::array<Control, std::size(kControls)> a{};
        for (std::size_t i = 0; i < std::size(kControls); ++i) {
            a[i] = kControls[i].control;
        }
        return a;
    }();
    *count = static_cast<int>(list.size());
    // Points into the static array, so it stays valid and the caller must not free it.
    return list.data();
}

}  // namespace platform
