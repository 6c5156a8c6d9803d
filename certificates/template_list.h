#pragma once

// ItemSelected of the category list: refills the template list with the
// category's names (values 1 to n), selects none and enables the input boxes.
void OnCategorySelected();
