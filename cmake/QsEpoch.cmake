# The time the archives made by the build (quillstack.bin, the help book) give
# their entries: SOURCE_DATE_EPOCH when the build environment names one, else
# a fixed time, so that two builds of the same sources give the same bytes.
# Sets QS_EPOCH (seconds since 1970, UTC).
if("$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  set(QS_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  # 2000-01-01 00:00:00 UTC
  set(QS_EPOCH 946684800)
endif()
