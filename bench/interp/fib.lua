-- Recursive calls: fib(n) makes 2 fib(n + 1) - 1 calls.
local function fib(n)
  if n < 2 then
    return n
  end
  return fib(n - 1) + fib(n - 2)
end

local n, repeats = tonumber(arg[1]), tonumber(arg[2])
local total = 0
for _ = 1, repeats do
  total = total + fib(n)
end
print(total)
