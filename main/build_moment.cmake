# Sets QUORVANE_BUILD_MOMENT_1904: the local wall-clock time now as seconds from
# 1904-01-01 00:00:00. SOURCE_DATE_EPOCH, when set, is read in UTC: a reproducible build must
# not depend on the time zone of the machine that builds it.
# One reading of the clock, so the fields cannot straddle a second or a midnight.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP _qv_now "%Y;%m;%d;%H;%M;%S" UTC)
else()
  string(TIMESTAMP _qv_now "%Y;%m;%d;%H;%M;%S")
endif()
list(GET _qv_now 0 _qv_year)
list(GET _qv_now 1 _qv_month)
list(GET _qv_now 2 _qv_day)
list(GET _qv_now 3 _qv_hour)
list(GET _qv_now 4 _qv_minute)
list(GET _qv_now 5 _qv_second)
# Leading zeros off ("06" -> 6) before arithmetic.
foreach(_qv_part month day hour minute second)
  math(EXPR _qv_${_qv_part} "1${_qv_${_qv_part}} - 100")
endforeach()
# Days from 1970-01-01 to the civil date (H. Hinnant's days_from_civil, years >= 1 only).
if(_qv_month LESS_EQUAL 2)
  math(EXPR _qv_y "${_qv_year} - 1")
  math(EXPR _qv_mp "${_qv_month} + 9")
else()
  set(_qv_y ${_qv_year})
  math(EXPR _qv_mp "${_qv_month} - 3")
endif()
math(EXPR _qv_era "${_qv_y} / 400")
math(EXPR _qv_yoe "${_qv_y} - ${_qv_era} * 400")
math(EXPR _qv_doy "(153 * ${_qv_mp} + 2) / 5 + ${_qv_day} - 1")
math(EXPR _qv_doe "${_qv_yoe} * 365 + ${_qv_yoe} / 4 - ${_qv_yoe} / 100 + ${_qv_doy}")
math(EXPR _qv_days "${_qv_era} * 146097 + ${_qv_doe} - 719468")
math(EXPR QUORVANE_BUILD_MOMENT_1904
     "(${_qv_days} * 86400) + ${_qv_hour} * 3600 + ${_qv_minute} * 60 + ${_qv_second} + 2082844800")
