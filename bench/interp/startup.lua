-- Start-up and shut-down only: the floor under every other figure.
print("ok")
