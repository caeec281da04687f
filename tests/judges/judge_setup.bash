# Sourced by the judge scripts (not a judge itself: judges end in .sh).

# Installs Debian packages when running as root; false when it cannot.
install_missing() {
  [ "$(id -u)" -eq 0 ] || return 1
  apt-get update -qq >/dev/null 2>&1 || true
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" >/dev/null 2>&1
}
