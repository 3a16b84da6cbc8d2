-- Vector fill and sum: an integer and a float array of 10000 elements,
-- filled and summed once per pass.
local passes = tonumber(arg[1])
local size = 10000
local ints, reals = {}, {}
local check, r = 0, 0.0
for p = 0, passes - 1 do
  for i = 0, size - 1 do
    ints[i + 1] = i * p % 1000
    reals[i + 1] = i % 100 * 0.25
  end
  local s = 0
  r = 0.0
  for i = 1, size do
    s = s + ints[i]
    r = r + reals[i]
  end
  check = (check + s) % 1000003
end
print(string.format("%d %.2f", check, r))
