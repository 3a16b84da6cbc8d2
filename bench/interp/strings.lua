-- String building: a line of 40 numbers, one concatenation per number.
local rows = tonumber(arg[1])
local chars = 0
local line = ""
for r = 0, rows - 1 do
  line = "row"
  for i = 0, 39 do
    line = line .. " " .. (r + i * 7)
  end
  chars = chars + #line
end
print(chars .. " " .. line)
