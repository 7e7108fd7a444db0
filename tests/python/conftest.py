import pytest

import _kelvra


@pytest.fixture(autouse=True)
def default_precision():
    """Every test starts and ends at the default precision of 3."""
    _kelvra.set_decimal_precision(3)
    yield
    _kelvra.set_decimal_precision(3)
