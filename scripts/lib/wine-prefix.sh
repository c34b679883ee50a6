# Sourced by the scripts that run the Windows programs under Wine.

# wine_prefix DIR: Wine quiet and in a prefix of its own at DIR (made on
# first use), with no installer dialogs and no menu entries or file types of
# the programs installed there on this machine's desktop.
wine_prefix() {
  export WINEPREFIX="$PWD/$1"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== Wine prefix $1"
    wineboot -i >/dev/null 2>&1
  fi
}
