# Build settings of the app (ad identifiers, package, store pages, support address, host class).
# They end up in one generated header, vp_settings.h; the defaults are obviously fake.
set(VP_APPLOVIN_SDK_KEY "FAKE-APPLOVIN-SDK-KEY-0000" CACHE STRING "AppLovin SDK key handed to the host")
set(VP_STARTAPP_APP_ID "000000000" CACHE STRING "StartApp app id handed to the host")
set(VP_PACKAGE_NAME "com.example.velvetpageant" CACHE STRING "The app's package name")
set(VP_STORE_PAGE "https://play.example.com/store/apps/details?id=com.example.velvetpageant" CACHE STRING "The app's store page")
set(VP_MORE_GAMES_PAGE "https://play.example.com/store/apps/developer?id=Example+Studio" CACHE STRING "The developer's store page")
set(VP_MARKET_PAGE "market://details?id=com.example.velvetpageant" CACHE STRING "The app's page in the store app")
set(VP_SUPPORT_EMAIL "support@example.com" CACHE STRING "Support e-mail address")
set(VP_HOST_CLASS "org/example/velvet/AppActivity" CACHE STRING "Host activity class path")
set(VP_ENGINE_CLASS "org/example/velvet/VelvetEngine" CACHE STRING "Class path of the engine glue natives (create, step, touch, ...)")
set(VP_ADMOB_FULL_UNIT "ca-app-pub-0000000000000000/0000000000" CACHE STRING "AdMob interstitial unit")
set(VP_ADMOB_BANNER_UNIT "ca-app-pub-0000000000000000/1111111111" CACHE STRING "AdMob banner unit")
configure_file(${CMAKE_SOURCE_DIR}/cmake/vp_settings.h.in ${CMAKE_BINARY_DIR}/generated/vp_settings.h @ONLY)
