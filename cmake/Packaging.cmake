# The Debian package: `cpack -G DEB` in the build folder makes
# morvath-aid_<version>_amd64.deb from the install rules, with the shared-library
# dependencies computed by dpkg-shlibdeps.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvath-aid)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "网页炮弹游戏的登录与瞄准助手，带 WebGL 游戏窗口")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "登录游戏平台并在窗口下方的网页中游戏；按 F3 自动在小地图上定位敌我位置，\n"
    "根据距离、框宽和风力算出三种抛射角度和五个定角力度，攻击按钮自动按住空格键。")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debug information stays in the build tree.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A companion to a game, not a game: the Games menu entry comes from its desktop file.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${METAINFO_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game view's reader uses a private interface of Qt's Quick widgets (the
# picture the render widget keeps), whose layout only holds for the Qt release it
# was built with. Qt's core names its release in qt6-base-abi, which the library
# dependencies bring in; the Quick widgets library only in its version.
math(EXPR QT_NEXT_PATCH "${Qt6_VERSION_PATCH} + 1")
string(CONCAT CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6quickwidgets6 (>= ${Qt6_VERSION}), "
    "libqt6quickwidgets6 (<< ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR}.${QT_NEXT_PATCH}~), "
    # Qt's own buttons and menus in Chinese, as the program's texts.
    "qt6-translations-l10n, "
    # The model the wind reader's recogniser loads (its library comes through shlibs).
    "tesseract-ocr-eng")
# The web engine's helper process (libqt6webenginecore6-bin) comes in through the
# web engine library's shlibs entry.
# The Chinese texts need a CJK font; the Wayland plugin lets Qt run natively there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-wayland")

include(CPack)
