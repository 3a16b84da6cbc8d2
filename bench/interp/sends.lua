-- Method sends: four per round, to two objects of one class.
local Counter = {}
Counter.__index = Counter

function Counter.new(count, step)
  return setmetatable({count = count, step = step}, Counter)
end

function Counter:add(k)
  self.count = self.count + k * self.step
end

function Counter:get()
  return self.count
end

local rounds = tonumber(arg[1])
local a, b = Counter.new(0, 1), Counter.new(0, 2)
local total = 0
for i = 0, rounds - 1 do
  a:add(1)
  b:add(i % 3)
  total = (total + a:get() + b:get()) % 1000003
end
print(total .. " " .. a:get() .. " " .. b:get())
