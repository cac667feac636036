var total = 0;
for (var i = 1; i <= 4; i++) total = total + i;
Emit(total);
Emit(Copy("äbc", 2, 1));
