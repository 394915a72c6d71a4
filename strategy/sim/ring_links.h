// ring_links.h -- the doubly linked rings that every strategic record keeps
// (locations, buildings, worked land, sellers): a lone node links to itself.
#pragma once

// Links node in just before neighbour, or makes it a ring of its own.
template <class T>
void ring_LinkBefore(T* node, T* neighbour) {
    if (neighbour) {
        node->next = neighbour;
        node->prev = neighbour->prev;
        node->prev->next = node;
        neighbour->prev = node;
    } else {
        node->next = node->prev = node;
    }
}

// Takes node out of its ring and answers the node that followed it, or null
// when it was alone.
template <class T>
T* ring_Unlink(T* node) {
    T* successor = node->next != node ? node->next : nullptr;
    if (successor) {
        node->prev->next = node->next;
        node->next->prev = node->prev;
    }
    node->next = node->prev = node;
    return successor;
}
