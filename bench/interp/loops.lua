-- Nested loops: a peak search over a computed curve of 1000 points per row
-- (float arithmetic and comparisons) with an integer checksum beside it.
local rows = tonumber(arg[1])
local peaks, above, check = 0, 0, 0
for i = 0, rows - 1 do
  local centre = (i % 1000) * 0.01 - 4.997
  local best = -1000.0
  local where = 0
  for j = 0, 999 do
    local d = j * 0.01 - 5.0 - centre
    local y = 0.0 - d * d
    if y > best then
      best = y
      where = j
    end
    if y > -1.0 then
      above = above + 1
    end
    check = (check + i * j) % 1000003
  end
  peaks = peaks + where
end
print(peaks .. " " .. above .. " " .. check)
